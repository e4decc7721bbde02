object OrderList: TQuickRep
  Left = 0
  Top = 0
  Width = 794
  Height = 1123
  DataSet = Customers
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
  ReportTitle = 'Orders by customer'
  Units = MM
  object Customers: TSQLiteQuery
    DatabaseName = 'orders.db'
    SQL.Strings = (
      'select id, name, city from customers order by id')
    Left = 600
    Top = 8
  end
  object CustomerSource: TDataSource
    DataSet = Customers
    Left = 640
    Top = 8
  end
  object Orders: TSQLiteQuery
    Active = True
    DatabaseName = 'orders.db'
    DataSource = CustomerSource
    SQL.Strings = (
      
        'select ordered, item, quantity, price, total from orders where c' +
        'ustomer = :id order by ordered, id')
    Left = 680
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
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clNavy
      Font.Height = -19
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'Orders by customer')
    end
    object HeadDate: TKivQRText
      Left = 40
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
        'Ordered')
    end
    object HeadItem: TKivQRText
      Left = 140
      Top = 38
      Width = 250
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'Item')
    end
    object HeadQty: TKivQRText
      Left = 400
      Top = 38
      Width = 80
      Height = 17
      Alignment = taRightJustify
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      AutoSize = False
      DesignAutoWidth = False
      Lines.Strings = (
        'Quantity')
    end
    object HeadPrice: TKivQRText
      Left = 490
      Top = 38
      Width = 100
      Height = 17
      Alignment = taRightJustify
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      AutoSize = False
      DesignAutoWidth = False
      Lines.Strings = (
        'Price')
    end
    object HeadTotal: TKivQRText
      Left = 600
      Top = 38
      Width = 118
      Height = 17
      Alignment = taRightJustify
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      AutoSize = False
      DesignAutoWidth = False
      Lines.Strings = (
        'Total')
    end
    object HeadLine: TQRShape
      Left = 0
      Top = 57
      Width = 718
      Height = 2
      Shape = qrsHorLine
    end
  end
  object Detail: TQRBand
    Left = 38
    Top = 98
    Width = 718
    Height = 52
    BandType = rbDetail
    object CustName: TKivQRDBText
      Left = 0
      Top = 4
      Width = 300
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clNavy
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      DataSet = Customers
      DataField = 'name'
    end
    object City: TKivQRDBText
      Left = 320
      Top = 4
      Width = 200
      Height = 17
      DataSet = Customers
      DataField = 'city'
    end
    object OrderRows: TKivQRDBMicroBand
      Left = 30
      Top = 26
      Width = 688
      Height = 18
      Color = 16250871
      ParentColor = False
      Transparent = False
      DataSet = Orders
      object Ordered: TKivQRDBText
        Left = 10
        Top = 0
        Width = 90
        Height = 17
        Mask = 'dd mmm yyyy'
        DataSet = Orders
        DataField = 'ordered'
      end
      object Item: TKivQRDBText
        Left = 110
        Top = 0
        Width = 250
        Height = 17
        DataSet = Orders
        DataField = 'item'
      end
      object Quantity: TKivQRDBText
        Left = 370
        Top = 0
        Width = 80
        Height = 17
        Alignment = taRightJustify
        DataSet = Orders
        DataField = 'quantity'
      end
      object Price: TKivQRDBText
        Left = 460
        Top = 0
        Width = 100
        Height = 17
        Alignment = taRightJustify
        Mask = '#,##0.00'
        DataSet = Orders
        DataField = 'price'
      end
      object Total: TKivQRDBText
        Left = 570
        Top = 0
        Width = 118
        Height = 17
        Alignment = taRightJustify
        Mask = '#,##0.00'
        DataSet = Orders
        DataField = 'total'
      end
    end
    object Separator: TKivQRText
      Left = 0
      Top = 48
      Width = 718
      Height = 2
      Frame.Color = clSilver
      Frame.DrawTop = True
      AutoSize = False
      AnchorTop.ToControl = OrderRows
      AnchorTop.Edge = edBottom
      Transparent = True
      DesignAutoMinHeight = False
      DesignAutoWidth = False
    end
  end
  object PageFooter: TQRBand
    Left = 38
    Top = 150
    Width = 718
    Height = 28
    BandType = rbPageFooter
    Frame.DrawTop = True
    object PageNo: TQRSysData
      Left = 618
      Top = 6
      Width = 100
      Height = 17
      Alignment = taRightJustify
      AutoSize = False
      Data = qrsPageNumber
      Text = 'Page '
    end
  end
end
