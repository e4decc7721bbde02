object StockRep: TQuickRep
  DataSet = Data
  ReportTitle = 'Stock <list> & more'
  object PageHeader: TQRBand
    Width = 718
    Height = 24
    BandType = rbPageHeader
    object Head: TQRLabel
      Width = 200
      Height = 17
      Caption = 'Page header'
    end
  end
  object Columns: TQRBand
    Width = 718
    Height = 24
    BandType = rbColumnHeader
    Frame.DrawBottom = True
    object NotesHead: TQRLabel
      Left = 300
      Width = 100
      Height = 17
      Caption = 'Notes'
    end
    object CodeHead: TQRLabel
      Width = 80
      Height = 17
      Caption = 'Code'
    end
    object ItemHead: TKivQRText
      Left = 100
      Width = 150
      Height = 17
      Caption = 'Item'
    end
  end
  object Detail: TQRBand
    Width = 718
    Height = 20
    BandType = rbDetail
    object Notes: TKivQRDBText
      Left = 300
      Width = 120
      Height = 17
      AutoStretch = True
      DataSet = Data
      DataField = 'notes'
    end
    object Code: TQRDBText
      Width = 80
      Height = 17
      DataSet = Data
      DataField = 'code'
    end
    object Item: TQRDBText
      Left = 100
      Width = 150
      Height = 17
      DataSet = Data
      DataField = 'item'
    end
    object Rule: TQRShape
      Left = 450
      Top = 8
      Width = 200
      Height = 3
      Shape = qrsHorLine
    end
  end
  object PageFooter: TQRBand
    Width = 718
    Height = 24
    BandType = rbPageFooter
    object Foot: TQRLabel
      Width = 200
      Height = 17
      Caption = 'Page footer'
    end
  end
  object Data: TCsvDataSet
    FileName = 'stock.csv'
  end
end
