object FallbackRep: TQuickRep
  ReportTitle = 'Fallback'
  object Title: TQRBand
    Width = 718
    Height = 40
    BandType = rbTitle
    object Name: TQRLabel
      Width = 300
      Height = 20
      Font.Name = 'Arial'
      Font.Height = -16
      Caption = 'Client: 東京商事 Ltd'
    end
  end
end
