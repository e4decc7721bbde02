object Ledger: TQuickRep
  Left = 0
  Top = 0
  Width = 794
  Height = 1123
  DataSet = Invoices
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = 'Arial'
  Font.Style = []
  Page.Values = (
    100.000000000000000000
    2970.000000000000000000
    100.000000000000000000
    2100.000000000000000000
    100.000000000000000000
    100.000000000000000000
    0.000000000000000000)
  Page.PaperSize = A4
  ReportTitle = 'Sales ledger'
  Units = MM
  object Invoices: TSQLiteQuery
    DatabaseName = 'ledger.db'
    SQL.Strings = (
      'select c.name as customer, c.city, i.id, i.issued, i.description, i.amount'
      'from invoices i join customers c on c.id = i.customer_id'
      'order by c.name, i.issued, i.id')
    Left = 600
    Top = 8
  end
  object PageHeader: TQRBand
    Left = 38
    Top = 38
    Width = 718
    Height = 60
    BandType = rbPageHeader
    object Title: TKivQRText
      Left = 0
      Top = 4
      Width = 300
      Height = 24
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clNavy
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'Sales ledger 2026')
    end
    object HeadDate: TKivQRText
      Left = 20
      Top = 38
      Width = 90
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'Date')
    end
    object HeadNo: TKivQRText
      Left = 120
      Top = 38
      Width = 70
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'Invoice')
    end
    object HeadItem: TKivQRText
      Left = 200
      Top = 38
      Width = 330
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'Description')
    end
    object HeadAmount: TKivQRText
      Left = 570
      Top = 38
      Width = 148
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Alignment = taRightJustify
      Lines.Strings = (
        'Amount')
    end
    object HeadLine: TQRShape
      Left = 0
      Top = 56
      Width = 718
      Height = 4
      Shape = qrsHorLine
    end
  end
  object CustomerHeader: TQRGroup
    Left = 38
    Top = 98
    Width = 718
    Height = 30
    Expression = 'Invoices.customer'
    FooterBand = CustomerFooter
    Master = Ledger
    object CustomerName: TKivQRDBText
      Left = 0
      Top = 8
      Width = 300
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clNavy
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      DataSet = Invoices
      DataField = 'customer'
    end
    object CustomerCity: TKivQRDBText
      Left = 320
      Top = 8
      Width = 200
      Height = 17
      DataSet = Invoices
      DataField = 'city'
    end
  end
  object Detail: TQRBand
    Left = 38
    Top = 128
    Width = 718
    Height = 21
    BandType = rbDetail
    object Issued: TKivQRDBText
      Left = 20
      Top = 2
      Width = 90
      Height = 17
      Mask = 'dd mmm yyyy'
      DataSet = Invoices
      DataField = 'issued'
    end
    object InvoiceNo: TKivQRDBText
      Left = 120
      Top = 2
      Width = 70
      Height = 17
      DataSet = Invoices
      DataField = 'id'
    end
    object Description: TKivQRDBText
      Left = 200
      Top = 2
      Width = 360
      Height = 17
      DataSet = Invoices
      DataField = 'description'
    end
    object Amount: TKivQRDBText
      Left = 570
      Top = 2
      Width = 148
      Height = 17
      Alignment = taRightJustify
      Mask = '#,##0.00;-#,##0.00'
      DataSet = Invoices
      DataField = 'amount'
    end
  end
  object CustomerFooter: TQRBand
    Left = 38
    Top = 149
    Width = 718
    Height = 34
    BandType = rbGroupFooter
    Frame.DrawTop = True
    object CustomerCount: TKivQRExpr
      Left = 200
      Top = 6
      Width = 300
      Height = 17
      AutoSize = False
      Expression = 'STR(COUNT) + IF(COUNT = 1, '' invoice for '', '' invoices for '') + customer'
      Master = Ledger
      ResetAfterPrint = True
    end
    object CustomerTotal: TKivQRExpr
      Left = 570
      Top = 6
      Width = 148
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Alignment = taRightJustify
      AutoSize = False
      Expression = 'SUM(amount)'
      Master = Ledger
      ResetAfterPrint = True
      Mask = '#,##0.00;-#,##0.00'
    end
  end
  object Summary: TQRBand
    Left = 38
    Top = 183
    Width = 718
    Height = 34
    BandType = rbSummary
    Frame.DrawTop = True
    object GrandLabel: TKivQRText
      Left = 200
      Top = 8
      Width = 300
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'Total of all customers')
    end
    object GrandTotal: TKivQRExpr
      Left = 570
      Top = 8
      Width = 148
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Alignment = taRightJustify
      AutoSize = False
      Expression = 'SUM(amount)'
      Mask = '#,##0.00;-#,##0.00'
    end
  end
  object PageFooter: TQRBand
    Left = 38
    Top = 217
    Width = 718
    Height = 28
    BandType = rbPageFooter
    Frame.DrawTop = True
    object PageOf: TKivQRExpr
      Left = 518
      Top = 6
      Width = 200
      Height = 17
      Alignment = taRightJustify
      AutoSize = False
      Expression = '''Page '' + STR(PAGENUMBER) + '' of '' + STR(PAGECOUNT)'
    end
    object Printed: TQRSysData
      Left = 0
      Top = 6
      Width = 200
      Height = 17
      Data = qrsDate
      Text = 'Printed '
    end
  end
end
